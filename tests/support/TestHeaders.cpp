// The translation unit that compiles the test programs' shared precompiled header
// (GoogleTest's headers); it holds nothing else.
