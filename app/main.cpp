/*
 * Hands the command line to RunLumivo, whose result becomes the exit code.
 */
#include "app/AppMain.h"

int main(int argc, char** argv)
{
    return RunLumivo(argc, argv);
}
