#version 330 core
// Compiles, but a program cannot link without an entry point.
void helper()
{
}
