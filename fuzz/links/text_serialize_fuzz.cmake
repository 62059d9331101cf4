set(FUZZ_LIBS glowmere_text)
