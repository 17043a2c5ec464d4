// The floor of the latency benchmark: a C++ program that does nothing, built
// with the tools' own flags and link mode, so its run time is the cost of
// starting and ending a process of this build.
int main() { return 0; }
