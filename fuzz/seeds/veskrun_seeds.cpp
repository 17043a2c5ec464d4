// Seeds for the veskrun_scan target: host files with every defining word and
// every kind of comment and string, preprocessed vesk text with declarations
// and definitions, and run records of every kind of failure.
#include "seed_corpus.h"

SeedList veskrunScanSeeds() {
  return {
      {"host_words.fs",
       textBytes("\\ host words\n( a comment : not ) : clamp ( x lo hi -- r ) ROT MIN MAX ;\n"
                 "create table 1 , 2 , variable seed constant k value v defer d\n"
                 ": say .\" : no\" s\" : no\" abort\" : no\" ;\n// : no\n/* : no */ : roll 1 ;\n"
                 "2variable pair buffer: buf synonym new old ' dup alias twin : 42 ;\n")},
      {"preprocessed.vesk",
       textBytes("extern void show(I x);\nint over(I a, R r) { r = a; }\n"
                 "void foo() { int x = 1; { int y; } }\nvoid Foo();\nvoid Foo() { }\n"
                 "void main() { show(over(1)); }\n")},
      {"record_run",
       textBytes("failure run\ncode -10\ntext Division by zero\nword main\ndepth 1\ndone\n")},
      {"record_deep",
       textBytes("failure run\ncode -2051\ntext recursion deeper than the limit\nword nest\n"
                 "depth 1000000\ndone\n")},
      {"record_load",
       textBytes("failure load-program\ncode -13\ntext Undefined word\nword main\n"
                 "file /tmp/p.fs\nline 8\nlexeme beep\ndone\n")},
      {"record_host", textBytes("failure load-host\ncode -13\nfile /w.fs\nline 2\nlexeme foo\ndone\n")},
      {"record_stack", textBytes("failure stack\nleft -1\ndone\n")},
      {"record_pipe", textBytes("failure run\ncode -2049\ntext Write to broken pipe\ndone\n")},
      {"record_done", textBytes("done\n")},
  };
}
