// Owner of a precompiled header the test binaries share: it is built with their flags and macros.
int main()
{
    return 0;
}
