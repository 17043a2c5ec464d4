


ok

