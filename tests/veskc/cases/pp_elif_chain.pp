


b








f





h


i




