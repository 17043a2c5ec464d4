
b */
xy
p 

 4
m o


done

