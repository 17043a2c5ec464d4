// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_conditionals.vesk                           
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 
OVER IF 
  1 
ELSE 
  2 
THEN 
SWAP DROP OVER IF 
  DUP DROP 
ELSE 
  3 DROP 
THEN 
OVER IF 
  OVER IF 
    4 
  ELSE 
    5 
  THEN 
ELSE 
  6 
THEN 
SWAP DROP OVER IF 
  7 
ELSE 
  8 
THEN show 
DROP DROP 
; 

