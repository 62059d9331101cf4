set(BENCH_LIBS editor_ui Qt6::Widgets)
