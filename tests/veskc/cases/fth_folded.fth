// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_folded.vesk                                 
// |                                                  
// *                              ... by Tarnwick r3

: m 
0 
a 
0 DROP b 
DUP SWAP DROP 1 f 
DROP 5 SWAP DROP 5 SWAP DROP 0 SWAP DROP 1 SWAP DROP 
DROP 
; 

