\ The extern word of clamp.vesk: x limited to lo ... hi.
: clamp ( x lo hi -- r ) ROT MIN MAX ;
