// A library with a thread-local block of its own. Loaded at run time, its block is made for each
// thread on first use through __tls_get_addr, from malloc: 16 bytes, the allocator's smallest
// class.
thread_local void* block[2];

extern "C" void** TlsModuleBlock() { return block; }
