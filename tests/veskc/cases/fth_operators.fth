// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_operators.vesk                              
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 
3 PICK 3 PICK = NOT SWAP DROP 3 PICK 3 PICK = SWAP DROP 3 PICK 3 PICK < NOT SWAP DROP 3 PICK 3 PICK > SWAP DROP 3 PICK 3 PICK > NOT SWAP DROP 3 PICK 3 PICK < SWAP DROP 3 PICK DUP NOT IF 3 PICK OR THEN NOT NOT SWAP DROP 3 PICK NOT NOT DUP IF 3 PICK NOT NOT AND THEN SWAP DROP 3 PICK 3 PICK + SWAP DROP 3 PICK 3 PICK - SWAP DROP 3 PICK 3 PICK * SWAP DROP 3 PICK 3 PICK / SWAP DROP 3 PICK 3 PICK OR SWAP DROP 3 PICK 3 PICK AND SWAP DROP 3 PICK DROP OVER SWAP DROP 3 PICK NOT SWAP DROP 0 4 PICK - 1 - SWAP DROP 0 4 PICK - SWAP DROP 3 PICK SWAP DROP 3 PICK 3 PICK 5 PICK * + DROP 3 PICK DUP NOT IF 3 PICK OR THEN NOT NOT DROP 
>R 2DROP R> 
; 

