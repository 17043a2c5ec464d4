// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_assignments.vesk                            
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 0 0 0 
1 SWAP DROP 2 3 ROLL DROP SWAP 3 4 ROLL DROP 3 ROLL 3 ROLL 4 5 ROLL DROP 4 ROLL 4 ROLL 4 ROLL 5 6 ROLL DROP 5 ROLL 5 ROLL 5 ROLL 5 ROLL DUP 3 ROLL DROP SWAP OVER 4 ROLL DROP 3 ROLL 3 ROLL 6 6 ROLL DROP 5 ROLL 5 ROLL 5 ROLL 5 ROLL 5 PICK 1 + 5 ROLL DROP 4 ROLL 4 ROLL 4 ROLL 
2DROP DROP >R DROP R> 
; 

