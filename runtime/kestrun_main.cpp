// KESTRUN, the screen saver runtime: every saver file starts with this program.
int main() { return 0; }
