// Seeds for the veskrun_scan target: preprocessed vesk text with declarations
// and definitions, and run records of every kind of failure, refused host
// words among them.
#include "seed_corpus.h"

// Each seed is either vesk text or a run record of key and value lines ending in "done". The clash
// paths match the file and folder that the fuzz target registers for display. The seeds give Foo
// and foo so the names differ only in case. Foo is declared before it is defined.
SeedList veskrunScanSeeds() {
  return {
      {"preprocessed.vesk",
       textBytes("extern void show(I x);\nint over(I a, R r) { r = a; }\n"
                 "void foo() { int x = 1; { int y; } }\nvoid Foo();\nvoid Foo() { }\n"
                 "void main() { show(over(1)); }\n")},
      {"record_run",
       textBytes("failure run\ncode -10\ntext Division by zero\nword main\ndepth 1\ndone\n")},
      {"record_deep",
       textBytes("failure run\ncode -2051\ncause limit\ntext recursion deeper than the limit\n"
                 "word nest\ndepth 1000000\ndone\n")},
      {"record_clash",
       textBytes("clash-file /abs/host.fs\nclash-line 3\nclash-name swap\nclash-file /dev/fd/5/x.fs\n"
                 "clash-line 0\nclash-name 42\nfailure clash\ndone\n")},
      {"record_load",
       textBytes("failure load-program\ncode -13\ntext Undefined word\nword main\n"
                 "file /tmp/p.fs\nline 8\nlexeme beep\ndone\n")},
      {"record_host", textBytes("failure load-host\ncode -13\nfile /w.fs\nline 2\nlexeme foo\ndone\n")},
      {"record_stack", textBytes("failure stack\nleft -1\ndone\n")},
      {"record_pipe",
       textBytes("failure run\ncode -2049\ncause pipe\ntext Write to broken pipe\ndone\n")},
      {"record_done", textBytes("done\n")},
  };
}
