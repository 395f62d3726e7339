# fish completion for kalvorin-cli
set -l commands convert copy rename undo

complete -c kalvorin-cli -f
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Print the web-safe form of each name'
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -a copy -d 'Copy the files of a folder under web-safe names'
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -a rename -d 'Rename the entries of a folder in place'
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Take back what a map of copy --map records'
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c kalvorin-cli -n "not __fish_seen_subcommand_from $commands" -l list-schemes -d 'List the transliteration schemes'
complete -c kalvorin-cli -s h -l help -d 'Show the help'

complete -c kalvorin-cli -n "__fish_seen_subcommand_from $commands" -s l -l max-length -x -d 'Longest base name, the number in front included'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from $commands" -l scheme -x -a 'kalvorin gost-b icao ua web' -d 'Transliteration scheme'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from $commands" -l separator -x -a '_ -' -d 'Character for what the scheme does not keep'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from $commands" -l squeeze -d 'Merge runs of separators, none at either end'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from convert" -l file-names -d 'Convert as copy names a file'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from convert" -s 0 -l null -d 'Names end with NUL, not a line break'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -l create-target -d 'Create the target when it does not exist'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -s n -l dry-run -d 'Write nothing; show the names'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -s v -l verbose -d 'Print each copy as cp -v does'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -s r -l recursive -d 'Copy every folder below SOURCE too'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -l map -r -F -d 'Write a new map of every entry made'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -s j -l jobs -x -d 'Write up to N files at once'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from rename" -s r -l recursive -d 'Folders too, each after its contents'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from rename" -s n -l dry-run -d 'Rename nothing; show the renames'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from rename" -s v -l verbose -d 'Print each rename as mv -v does'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from rename" -l map -r -F -d 'Write a new map of every rename'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from rename" -a '(__fish_complete_directories)'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from undo" -s n -l dry-run -d 'Remove nothing; show what would go'
complete -c kalvorin-cli -n "__fish_seen_subcommand_from undo" -F
complete -c kalvorin-cli -n "__fish_seen_subcommand_from copy" -a '(__fish_complete_directories)'
