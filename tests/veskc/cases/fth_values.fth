// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_values.vesk                                 
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 0 0 0 
5 3 ROLL DROP SWAP 0 5 - 3 ROLL DROP SWAP 0 5 - SWAP DROP 0 -2147483648 - SWAP DROP 2147483647 3 ROLL DROP SWAP 6 PICK 3 ROLL DROP SWAP 5 PICK 3 ROLL DROP SWAP 4 PICK 3 ROLL DROP SWAP 3 PICK 3 ROLL DROP SWAP DUP 3 ROLL DROP SWAP OVER DROP 6 PICK DROP 7 DROP 
2DROP >R >R 2DROP R> R> 
; 

