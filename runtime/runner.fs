\ veskrun's runner, loaded after host.fs: loads the host files and the
\ compiled program, each under CATCH, checks the names the host files
\ defined, runs main under CATCH, checks the stack, and leaves behind a
\ record of how the run ended for veskrun to turn into its message (with
\ the vesk file and line, which only veskrun knows). veskrun starts gforth as
\
\   gforth host.fs runner.fs -e veskrun-start RECORD LIMIT TRACE REFUSED PROGRAM HOST...
\
\ and veskrun-start takes the arguments after it itself, so gforth never
\ reads them as files or options. REFUSED is a blank-separated list of the
\ names no host file may define (in any letter case; names of digits only
\ are refused as well). Its words are compiled before any host file or
\ program is read, so no name defined there replaces DEPTH, BYE or anything
\ else they use.
\
\ The names a host file defined are asked of gforth, not read from its
\ text: every header made while the file loads (by any defining word, by
\ NEXTNAME, EVALUATE or a nested INCLUDED) lies at or above HERE as it was
\ before the file, so the words at the head of each word list the program
\ searches, down to that mark, are exactly the new ones. While host files
\ load, HEADER also notes the file and line of each header it makes.
\
\ The record, one "key value" line each (values to the end of the line, a
\ control character in a value written as ?):
\
\   key         value
\   failure     load-host, clash, load-program, no-main, run, stack, output
\               (the output could not be written at the end) or runner
\               (anything else); absent after a complete run. Every record
\               ends with "done".
\   code        the THROW code
\   cause       limit (the recursion limit), pipe (standard output is a
\               closed pipe), interrupt (Ctrl+C, which gforth throws as
\               -28) or stopped (veskrun asked the run to end)
\   text        gforth's message for the code, where it has one
\   word        the vesk word running (run) or being compiled (load-program)
\   depth       the depth of vesk calls when the run failed
\   file        the file being loaded at an error while loading
\   line        its line
\   lexeme      the name gforth was reading there
\   left        how many values main left on the stack
\   clash-file  a refused host word: the file that defined it,
\   clash-line  its line there (0 where gforth tells none: EVALUATE),
\   clash-name  and its name; one group per refused word
\
\ gforth's exit status is 0 after a complete run and 3 after a failure.
vesk-internals set-current
forth-wordlist vesk-internals 2 set-order

variable record-id
variable trace  0 trace !
2variable program-file

: record-raw ( addr u -- ) record-id @ write-file throw ;
: record-text ( addr u -- ) \ a control character becomes ?
  bounds ?do
    i c@ bl < if s" ?" else i 1 then record-raw
  loop ;
: record-line ( value-addr value-u key-addr key-u -- )
  record-text s"  " record-raw  record-text  s" " record-id @ write-line throw ;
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

\ veskrun asks a run to end (its time limit, a signal to veskrun) with
\ SIGUSR1, which gforth throws as -256 minus the signal's number: the run
\ then ends through the CATCH that holds it, and gforth's exit writes out
\ the output the program printed so far.
-256 10 - constant stop-request
\ gforth's code for a write to a closed pipe, and the system's error
\ number EPIPE as gforth gives it (-512 minus the number).
-512 32 - constant pipe-error

: record-cause ( code -- )
  dup vesk-too-deep = if drop s" limit" s" cause" record-line exit then
  dup stop-request = if drop s" stopped" s" cause" record-line exit then
  dup -28 = if drop s" interrupt" s" cause" record-line exit then
  dup broken-pipe-error = swap pipe-error = or if s" pipe" s" cause" record-line then ;

: record-code ( code -- )
  dup s" code" record-number  dup record-cause
  dup -2 = if drop "error @ ?dup if count s" text" record-line then exit then
  error-text dup if s" text" record-line else 2drop then ;

\ Where loading stopped: the innermost of gforth's error frames, which
\ come out of error> outermost first. The lexeme lies in the input buffer
\ of a file that is closed by now, whose memory the record's first write
\ may take over: it is copied before anything is written.
variable innermost
create lexeme 256 chars allot
: keep-lexeme ( addr u -- addr' u' ) 255 min  tuck lexeme swap cmove  lexeme swap ;
: record-place ( -- )
  error-stack @ dup 1- innermost ! 0 ?do
    error> ( line-addr line-u lexeme-addr lexeme-u line# file-addr file-u )
    i innermost @ = if
      2>r >r keep-lexeme r> 2r>
      s" file" record-line  s" line" record-number  s" lexeme" record-line  2drop
    else
      2drop drop 2drop 2drop
    then
  loop ;

: show-error ( code -- ) \ gforth's own report, with --trace
  dup stop-request <> over -28 <> and trace @ and if DoError else drop then ;

\ The names no host file may define, as words of a list of their own, whose
\ search ignores letter case as gforth's does.
wordlist constant refused-names
: read-refused ( -- ) begin parse-name dup while nextname create repeat 2drop ;
: refuse ( addr u -- ) \ a blank-separated list of names
  get-current >r  refused-names set-current
  ['] read-refused execute-parsing  r> set-current ;
: digits? ( addr u -- f )
  dup 0= if 2drop false exit then
  true -rot bounds ?do i c@ [char] 0 [char] 9 1+ within and loop ;
: refused? ( nt -- f )
  name>string 2dup digits? if 2drop true exit then
  refused-names search-wordlist dup if nip then 0<> ;

\ Where each header made while a host file loads was made: the name token,
\ the line and the file's name, four cells an entry, in allocated memory
\ (never in the dictionary, where it would land between a header and its
\ body).
2variable loading  \ the host file named on veskrun's command line
4 cells constant place-size
variable places  64 place-size * allocate throw places !
variable places-room  64 places-room !
variable places-used  0 places-used !
: place-entry ( i -- addr ) place-size * places @ + ;
: note-place ( -- )
  places-used @ places-room @ = if
    places-room @ 2* dup places-room !
    places @ swap place-size * resize throw  places !
  then
  places-used @ place-entry >r  last @ r@ !
  \ A header made by EVALUATE has no line of its own: the host file stands.
  sourceline# dup 0> if sourcefilename else drop 0 loading 2@ then
  r@ 2 cells + 2!  r> cell+ !
  1 places-used +! ;
' header defer@ constant plain-header
: noting-header ( -- ) plain-header execute  note-place ;
: place-of ( nt -- line file-addr file-u true | false )
  places-used @ 0 ?do
    dup i place-entry @ = if
      drop i place-entry dup cell+ @ swap 2 cells + 2@ true unloop exit
    then
  loop drop false ;

variable mark  \ HERE before the host file
variable clashes  0 clashes !
: record-clash ( nt -- )
  1 clashes +!
  dup place-of 0= if 0 loading 2@ then ( nt line file-addr file-u )
  s" clash-file" record-line  s" clash-line" record-number
  name>string s" clash-name" record-line ;
: check-new-names ( wid -- ) \ the words made since the mark
  wordlist-id @ begin dup while dup mark @ u< 0= while
    dup refused? if dup record-clash then  @
  repeat then drop ;
: check-host-names ( -- )
  forth-wordlist check-new-names  vesk-host-words check-new-names
  vesk-dialect check-new-names  vesk-program-words check-new-names ;

: load-host ( addr u -- )
  2dup loading 2!  here mark !
  vesk-host ['] included catch ?dup if
    state off  dup >r
    record-place  s" load-host" s" failure" record-line  r@ record-code
    r> show-error  failed
  then
  check-host-names ;

: load-hosts ( "host"... -- )
  ['] noting-header is header
  begin next-arg dup while load-host repeat 2drop
  plain-header is header
  clashes @ if s" clash" s" failure" record-line failed then ;

: load-program ( -- )
  vesk-program program-file 2@ ['] included catch ?dup if
    state off  dup >r
    record-place  s" load-program" s" failure" record-line  r@ record-code
    vesk-compiling count dup if s" word" record-line else 2drop then
    r> show-error  failed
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

: start-run ( "limit" "trace" "refused" "program" "host"... -- )
  next-arg arg-number vesk-limit
  next-arg arg-number trace !
  next-arg refuse
  next-arg program-file 2!
  load-hosts
  load-program
  run-main
  ['] end-line catch ?dup if
    s" output" s" failure" record-line  record-code  failed
  then ;

\ Everything after the record is opened runs under CATCH, so that nothing
\ (not even a stop request between two steps) reaches gforth's own report.
: veskrun-start ( "record" "limit" "trace" "refused" "program" "host"... -- )
  next-arg w/o create-file throw record-id !
  ['] start-run catch ?dup if
    s" runner" s" failure" record-line  record-code  failed
  then
  record-done  0 (bye) ;
