// A run-time library with a dependency of its own beside it, as the romaji
// library may have.
extern "C" __declspec(dllimport) int ZelvarTestDependencyValue();
extern "C" __declspec(dllexport) int ZelvarTestDependentValue() { return ZelvarTestDependencyValue() + 1; }
