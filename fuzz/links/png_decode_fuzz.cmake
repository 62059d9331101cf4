set(FUZZ_LIBS platform_imaging)
