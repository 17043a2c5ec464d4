







d

