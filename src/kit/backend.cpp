/*
 * Holds the chosen backend in one file-local value, which stays Headless until SetBackend runs.
 */
#include "kit/backend.h"

namespace kit {

namespace {
Backend current = Backend::Headless;
}

void SetBackend(Backend backend) { current = backend; }
Backend GetBackend() { return current; }

}  // namespace kit
