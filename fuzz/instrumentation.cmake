# The fuzz build's flags, set before the program's own targets are made:
# every target is instrumented; only the fuzzers link libFuzzer.
# UndefinedBehaviorSanitizer's pointer-overflow check is left out of it: it
# puts a compare on every index into a vector, and libFuzzer traces each of
# those as if the program had made it, which guides nothing and took a third
# of every run. The sanitizer build of the tests keeps it.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=pointer-overflow
                    -fno-omit-frame-pointer -fno-sanitize-recover=all)
add_link_options(-fsanitize=address,undefined)
