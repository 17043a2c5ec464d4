



 2  3


 4  2 C

 4 B C

2 5

2 Y

