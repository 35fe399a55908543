# The parts of a test run and the time each took: `part NAME` ends the part before and
# starts the next; print_parts ends the last and prints them all.
part_names=()
part_seconds=()
part_started=$SECONDS
part() {
    if [ ${#part_names[@]} -gt 0 ]; then
        part_seconds+=($((SECONDS - part_started)))
    fi
    part_names+=("$1")
    part_started=$SECONDS
}
print_parts() {
    part_seconds+=($((SECONDS - part_started)))
    echo "== time of each part"
    for i in "${!part_names[@]}"; do
        printf '%4d:%02d  %s\n' $((part_seconds[i] / 60)) $((part_seconds[i] % 60)) "${part_names[i]}"
    done
    printf '%4d:%02d  in all\n' $((SECONDS / 60)) $((SECONDS % 60))
}
