set(FUZZ_LIBS editor_document)
