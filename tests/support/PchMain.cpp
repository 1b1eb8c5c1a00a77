// Only here so the shared precompiled header of the test programs has a target to be built with.
int main() { return 0; }
