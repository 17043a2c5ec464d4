\ Makes gforth speak the host engine's Forth dialect, so that veskc's output
\ can be loaded and run as the engine would run it. gforth's cells are 64
\ bits wide here; the engine's are 32, so arithmetic wraps to 32 bits and
\ every value on the stack stays a sign-extended 32-bit number.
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

\ The host words that the test programs declare.
: show ( x -- ) . ;

\ A word calls itself by its own name: a definition is visible inside itself.
: : ( "name" -- ) : postpone recursive ;
