\ The host words of dungeon.vesk, in ordinary gforth: a table in memory
\ and a random number word.
create damage  4 , 6 , 8 , 12 ,       \ one cell per weapon
: weapon_damage ( i -- d ) cells damage + @ ;
variable seed  12345 seed !
: random ( n -- r )                   \ 0 <= r < n
  seed @ 1103515245 * 12345 + $7FFFFFFF and  dup seed !  swap mod ;
