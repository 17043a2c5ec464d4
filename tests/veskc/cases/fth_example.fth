// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_example.vesk                                
// |                                                  
// *                              ... by Tarnwick r3

: twice 
0 
OVER 3 PICK + SWAP DROP 
>R DROP R> 
; 

: main 
0 
3 twice 
SWAP DROP DUP show 
DROP 
; 

