// The floor of the start-up benchmark: a C program, linked statically, that
// does nothing. Every figure of vo is read against this one.
int main(void) { return 0; }
