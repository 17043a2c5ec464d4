// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  hello.vesk                                      
// |                                                  
// *                              ... by Tarnwick r3

: sum 
0 
OVER 0 < IF 
  OVER 3 PICK 1 - sum 
  + SWAP DROP 
THEN 
>R DROP R> 
; 

: fact 
0 
1 SWAP DROP OVER 1 < IF 
  OVER 3 PICK 1 - fact 
  * SWAP DROP 
THEN 
>R DROP R> 
; 

: main 
10 sum show 
9 show 
5 show 
5 fact show 
; 

