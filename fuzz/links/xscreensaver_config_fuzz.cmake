set(FUZZ_LIBS platform_system)
