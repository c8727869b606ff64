// A library that another test library needs, as a run-time library may need
// one that lies beside it.
extern "C" __declspec(dllexport) int ZelvarTestDependencyValue() { return 41; }
