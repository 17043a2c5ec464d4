3  B=C

