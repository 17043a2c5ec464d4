// *--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--*--
// |                                                  
// *  fth_declarations_only.vesk                      
// |                                                  
// *                              ... by Tarnwick r3

