/*
 * Defines one function that takes no arguments and returns 0.
 */
namespace tinctoria::engine {
int placeholder() { return 0; }
}
