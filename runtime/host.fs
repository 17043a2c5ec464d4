\ The host dialect for gforth: the words that veskc's Forth text uses, with
\ the meanings the game engine's embedded Forth gives them, so a compiled
\ vesk program can be loaded and run on a PC. The dialect lives in a word
\ list of its own, so only the compiled program sees it; the Forth files that
\ define the program's extern words are ordinary gforth:
\
\   gforth host.fs my-words.fs -e vesk-program prog.fs
\
\ and then `main` (veskrun does this for you, with a runner around it).
\
\ Word lists and who sees what:
\
\   word list            holds                           searched by
\   vesk-dialect         PICK ROLL < > = NOT + - * / ^   the compiled program
\                        : ;                             (first after its own)
\   vesk-host-words      the host files' definitions     host files, program
\   vesk-program-words   the compiled program's words    the compiled program
\   vesk-internals       the helpers below, the runner   nobody after loading
\   forth-wordlist       standard gforth, plus // /*     everybody
\                        and show
\
\ After this file the search order is that of a host file (`vesk-host`):
\ standard Forth with full-width `+` for addresses and the standard `<`.
\ `vesk-program` switches to the program's order.
\
\ The dialect's meanings: gforth's cells are 64 bits wide here; the
\ engine's are 32, so arithmetic wraps to 32 bits and every value on the
\ stack stays a sign-extended 32-bit number. `a b >` is 1 when a is below b
\ (veskc writes `a < b` as `a b >`), and every truth value is 1 or 0.
\ PICK and ROLL count the top item as 1.
\
\ Every word of the program counts its calls: a call deeper than the limit
\ (`vesk-limit`, 1000000 unless the runner says otherwise) throws
\ `vesk-too-deep`, and the stack of calls (`vesk-frames`) tells the runner
\ which vesk word was running when something failed.
warnings off

wordlist constant vesk-internals
wordlist constant vesk-dialect
wordlist constant vesk-host-words
wordlist constant vesk-program-words

\ Comments, for host files and the program alike: // to the end of the
\ line, /* up to the next */.
forth-wordlist set-current
: // ( -- ) postpone \ ; immediate
: /* ( -- )
  begin
    parse-name dup 0= if 2drop refill 0= if exit then
    else s" */" compare 0= if exit then then
  again ; immediate

\ The one host word built in: a program declares it as
\   extern void show(I x);
\ and each call prints the number and a blank.
: show ( x -- ) . ;

: vesk-host ( -- ) \ the search order of a host file
  forth-wordlist vesk-host-words 2 set-order vesk-host-words set-current ;
: vesk-program ( -- ) \ the search order of the compiled program
  forth-wordlist vesk-host-words vesk-dialect vesk-program-words 4 set-order
  vesk-program-words set-current ;

forth-wordlist vesk-internals 2 set-order
vesk-internals set-current

: wrap32 ( n -- n' ) $FFFFFFFF and $80000000 xor $80000000 - ;
: truth ( f -- 0|1 ) 0<> 1 and ;
: below? ( a b -- 0|1 ) < truth ;
: above? ( a b -- 0|1 ) > truth ;
: same? ( a b -- 0|1 ) = truth ;
: quotient ( a b -- q ) >r s>d r> sm/rem nip wrap32 ;

\ The stack of calls: vesk-frames holds the name token of the word entered
\ at each depth from 1 to vesk-depth.
s" recursion deeper than the limit" exception constant vesk-too-deep
variable vesk-max-depth  0 vesk-max-depth !
variable vesk-depth  0 vesk-depth !
variable vesk-frames  0 vesk-frames !
variable vesk-deepest  0 vesk-deepest !  \ the word whose call was refused
create vesk-compiling 256 chars allot  0 vesk-compiling c!  \ the word being compiled

: vesk-limit ( n -- ) \ the deepest call allowed; allocates the frames
  vesk-frames @ ?dup if free throw then
  dup 1+ cells allocate throw vesk-frames !  vesk-max-depth ! ;
1000000 vesk-limit

: vesk-enter ( nt -- )
  vesk-depth @ 1+ dup vesk-max-depth @ > if
    drop vesk-deepest ! vesk-too-deep throw
  then
  dup vesk-depth !  cells vesk-frames @ + ! ;
: vesk-leave ( -- ) -1 vesk-depth +! ;
: vesk-running ( -- nt|0 ) \ the vesk word running now, 0 outside the program
  vesk-depth @ dup 0> if cells vesk-frames @ + @ else drop 0 then ;

vesk-dialect set-current

\ Depths count from 1: 1 PICK is DUP, 2 ROLL is SWAP.
: PICK ( u -- x ) 1- pick ;
: ROLL ( u -- ) 1- roll ;

\ The comparisons are swapped against standard Forth and yield 1 or 0.
: > ( a b -- 0|1 ) below? ;
: < ( a b -- 0|1 ) above? ;
: = ( a b -- 0|1 ) same? ;
: NOT ( x -- 0|1 ) 0= truth ;

: + ( a b -- n ) + wrap32 ;
: - ( a b -- n ) - wrap32 ;
: * ( a b -- n ) * wrap32 ;
: / ( a b -- n ) quotient ;
: ^ ( a b -- n ) xor ;

\ A word calls itself by its own name (a definition is visible inside
\ itself), and counts its calls on the stack of calls.
: : ( "name" -- )
  >in @ parse-name 255 min vesk-compiling place >in !
  : postpone recursive
  latest postpone literal postpone vesk-enter ;
: ; ( -- ) postpone vesk-leave postpone ; 0 vesk-compiling c! ; immediate

vesk-host
