\ veskrun's runner, loaded after host.fs: loads the host files and the
\ compiled program, each under CATCH, runs main under CATCH, checks the
\ stack, and leaves behind a record of how the run ended for veskrun to
\ turn into its message (with the vesk file and line, which only veskrun
\ knows). veskrun starts gforth as
\
\   gforth host.fs runner.fs -e veskrun-start RECORD LIMIT TRACE PROGRAM HOST...
\
\ and veskrun-start takes the arguments after it itself, so gforth never
\ reads them as files or options. Its words are compiled before any host
\ file or program is read, so no name defined there replaces DEPTH, BYE or
\ anything else they use.
\
\ The record, one "key value" line each (values to the end of the line):
\
\   key       value
\   failure   load-host, load-program, no-main, run, stack or output (the
\             output could not be written at the end); absent after a
\             complete run. Every record ends with "done".
\   code      the THROW code
\   text      gforth's message for the code, where it has one
\   word      the vesk word running (run) or being compiled (load-program)
\   depth     the depth of vesk calls when the run failed
\   file      the file being loaded at an error while loading
\   line      its line
\   lexeme    the name gforth was reading there
\   left      how many values main left on the stack
\
\ gforth's exit status is 0 after a complete run and 3 after a failure.
vesk-internals set-current
forth-wordlist vesk-internals 2 set-order

variable record-id
variable trace  0 trace !
2variable program-file

: record-text ( addr u -- ) record-id @ write-file throw ;
: record-line ( value-addr value-u key-addr key-u -- )
  record-text s"  " record-text  record-id @ write-line throw ;
: number-text ( n -- addr u ) dup abs s>d <# #s rot sign #> ;
: record-number ( n key-addr key-u -- ) rot number-text 2swap record-line ;
: record-done ( -- ) s" done" record-id @ write-line throw  record-id @ close-file throw ;
: arg-number ( addr u -- n ) 0. 2swap >number 2drop d>s ;

\ gforth's own message for a THROW code, empty where it has none.
: error-text ( code -- addr u )
  ErrLink begin @ dup while
    2dup cell+ @ = if nip 2 cells + count exit then
  repeat 2drop s" " ;

: failed ( -- ) record-done  3 (bye) ;

: record-code ( code -- )
  dup s" code" record-number
  dup -2 = if drop "error @ ?dup if count s" text" record-line then exit then
  error-text dup if s" text" record-line else 2drop then ;

\ Where loading stopped: the innermost of gforth's error frames, which
\ come out of error> outermost first.
variable innermost
: record-place ( -- )
  error-stack @ dup 1- innermost ! 0 ?do
    error> ( line-addr line-u lexeme-addr lexeme-u line# file-addr file-u )
    i innermost @ = if
      s" file" record-line  s" line" record-number  s" lexeme" record-line  2drop
    else
      2drop drop 2drop 2drop
    then
  loop ;

: show-error ( code -- ) \ gforth's own report, with --trace
  trace @ if DoError else drop then ;

: load-host ( addr u -- )
  vesk-host ['] included catch ?dup if
    state off  dup >r
    s" load-host" s" failure" record-line  r@ record-code  record-place
    r> show-error  failed
  then ;

: load-program ( -- )
  vesk-program program-file 2@ ['] included catch ?dup if
    state off  dup >r
    s" load-program" s" failure" record-line  r@ record-code
    vesk-compiling count dup if s" word" record-line else 2drop then
    record-place  r> show-error  failed
  then ;

: record-running ( code -- )
  vesk-too-deep = if vesk-deepest @ else vesk-running then
  ?dup if name>string s" word" record-line then
  vesk-depth @ s" depth" record-number ;

: run-main ( -- )
  s" main" vesk-program-words search-wordlist 0= if
    s" no-main" s" failure" record-line failed
  then
  0 vesk-depth !
  depth >r  catch ( ... code )
  ?dup if
    dup >r
    s" run" s" failure" record-line  r@ record-code  r@ record-running
    r> show-error  failed
  then
  depth r> 1- - ?dup if
    s" stack" s" failure" record-line  s" left" record-number  failed
  then ;

: end-line ( -- ) \ ends the output line; the output must take it
  cr  stdout flush-file throw ;

: veskrun-start ( "record" "limit" "trace" "program" "host"... -- )
  next-arg w/o create-file throw record-id !
  next-arg arg-number vesk-limit
  next-arg arg-number trace !
  next-arg program-file 2!
  begin next-arg dup while load-host repeat 2drop
  load-program
  run-main
  ['] end-line catch ?dup if
    s" output" s" failure" record-line  record-code  failed
  then
  record-done  0 (bye) ;
