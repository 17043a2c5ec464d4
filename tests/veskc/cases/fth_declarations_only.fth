// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_declarations_only.vsk                       
// |                                                  
// *                              ... by Tarnwick r3

