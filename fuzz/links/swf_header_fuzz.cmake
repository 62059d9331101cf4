set(FUZZ_LIBS platform_flash)
