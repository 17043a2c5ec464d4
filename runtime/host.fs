\ The host dialect for gforth: the words that veskc's Forth text uses, with
\ the meanings the game engine's embedded Forth gives them, so a compiled
\ vesk program can be loaded and run on a PC. veskrun loads this file first,
\ then the Forth files that define the program's extern words, then the
\ program:
\
\   gforth host.fs my-words.fs prog.fs -e "main cr bye"
\
\ gforth's cells are 64 bits wide here; the engine's are 32, so arithmetic
\ wraps to 32 bits and every value on the stack stays a sign-extended 32-bit
\ number. The comparisons are those of the engine: `a b >` is 1 when a is
\ below b (veskc writes `a < b` as `a b >`), and every truth value is 1 or 0.
warnings off

: wrap32 ( n -- n' ) $FFFFFFFF and $80000000 xor $80000000 - ;
: truth ( f -- 0|1 ) 0<> 1 and ;
: below? ( a b -- 0|1 ) < truth ;
: above? ( a b -- 0|1 ) > truth ;
: same? ( a b -- 0|1 ) = truth ;
: quotient ( a b -- q ) >r s>d r> sm/rem nip wrap32 ;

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

\ Comments: // to the end of the line, /* up to the next */.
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

\ A word calls itself by its own name: a definition is visible inside itself.
: : ( "name" -- ) : postpone recursive ;
