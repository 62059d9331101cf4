set(BENCH_LIBS editor_ui glowmere_testing_dialogs Qt6::Widgets)
