// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_ifs.vesk                                    
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 0 
3 PICK IF 
  1 3 ROLL DROP SWAP 
THEN 
3 PICK IF 
  1 3 ROLL DROP SWAP 
ELSE 
  2 3 ROLL DROP SWAP 
THEN 
3 PICK IF 
ELSE 
  1 3 ROLL DROP SWAP 
THEN 
3 PICK IF 
  OVER IF 
    1 SWAP DROP 
  ELSE 
    3 3 ROLL DROP SWAP 
  THEN 
THEN 
3 PICK IF 
THEN 
2DROP DROP 
; 

