
x =  1 ;

 int f

