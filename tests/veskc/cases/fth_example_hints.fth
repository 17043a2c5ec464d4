// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_example_hints.vesk                          
// |                                                  
// *                              ... by Tarnwick r3

: twice 
/* CntI(1) CntO(0) CntR(1) CntLocvar(0) */ 0 
OVER 3 PICK + /* poke(1) -> */ SWAP DROP /* <- */ 
/* DropCntI(1) */ >R DROP R> 
; 

: main 
/* CntI(0) CntO(0) CntR(0) CntLocvar(1) */ 0 
3 twice 
/* poke(1) -> */ SWAP DROP /* <- */ DUP show 
/* DropLocvar(1) */ DROP 
; 

