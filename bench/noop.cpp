// A C++ program that does nothing, built with vo's flags and link mode: what
// starting any program of this build costs before vo's own work.
int main() { return 0; }
