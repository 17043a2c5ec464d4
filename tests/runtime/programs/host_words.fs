// The extern words of host_words.vesk, in the host dialect.
: clamp ( x lo hi -- r ) ROT MIN MAX ;
: split ( x -- hi lo ) DUP 16 RSHIFT SWAP 65535 AND ;
/* a word without parameters */
: one ( -- ) 1 show ;
