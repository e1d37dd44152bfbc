// Placeholder until this part is built.
#include "write/writers.h"
void WriteHeader(EdlHandle*) {}
void WriteTrailer(EdlHandle*) {}
