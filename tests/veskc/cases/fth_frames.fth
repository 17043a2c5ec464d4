// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_frames.vesk                                 
// |                                                  
// *                              ... by Tarnwick r3

: nothing 
; 

: inputsOnly 
2DROP 2DROP DROP 
; 

: outputsOnly 
0 0 
1 3 ROLL DROP SWAP 
; 

: everything 
0 0 0 0 0 0 0 0 
2DROP 2DROP DROP >R >R >R 2DROP DROP R> R> R> 
; 

