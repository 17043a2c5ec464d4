







2







ok

