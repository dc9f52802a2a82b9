#pragma once

// The program: start-up, the GUI event loop and shutdown. Returns the event loop's exit code.
int RunLumivo(int& argc, char** argv);
