// Under the address sanitizer, the libraries that OSG and Mesa open (image and font plugins, the
// GL driver) are closed again at exit, and what they still hold then reads as leaks of an
// unknown module. Keeping them loaded until the process ends lets the leak check see our code.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) { return 0; }
#endif
