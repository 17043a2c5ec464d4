
q a

