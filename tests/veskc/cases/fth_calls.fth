// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_calls.vesk                                  
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 0 
tick 
1 get DROP 
3 PICK get get show 
DUP 1 + split SWAP 5 ROLL DROP 4 ROLL 4 ROLL 4 ROLL SWAP 3 ROLL DROP SWAP 
SWAP DROP pair 3 ROLL DROP SWAP 3 ROLL DROP SWAP 
0 4 PICK get - show 
DROP >R DROP R> 
; 

